#pragma once
// Shows the modal dialogs of the query windows. Tests replace the runner to drive a dialog
// through its named controls instead of waiting in its event loop.
#include <functional>

class QDialog;

namespace gl::pz {

using ModalRunner = std::function<int(QDialog*)>;
// Runs dlg modally (exec by default) and returns its result.
int runModal(QDialog* dlg);
// An empty runner restores exec.
void setModalRunner(ModalRunner r);

} // namespace gl::pz
