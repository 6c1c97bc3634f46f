#pragma once
// One registration of every book area: launchers, condition dialogs and drill targets. The
// program calls it once at start; a new book area adds its own registration call here.
namespace gl::books {

void RegisterBookAreas();

} // namespace gl::books
