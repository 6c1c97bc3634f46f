#pragma once
// Registers the transfer-definition windows built so far with the shell.
namespace gl::transfer {
void RegisterTransferDefLaunchers();
}
