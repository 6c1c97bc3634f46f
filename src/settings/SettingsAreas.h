#pragma once
// Registers the settings windows (options, detail rights, memo items, book clearing) for
// their function ids.

namespace gl::settings {

void RegisterSettingsAreas();

} // namespace gl::settings
