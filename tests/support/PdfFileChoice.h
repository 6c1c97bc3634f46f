#pragma once
// Answers the print control's dialog for the PDF file a print goes to on a computer without a
// printer: notes the file name it proposes and chooses the given path.
#include "platform/print/RTPrn.h"

#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QString>

namespace gl::test {

class PdfFileChoice {
public:
    explicit PdfFileChoice(const QString& path)
    {
        print::RTPrn::setDialogScript([this, path](QDialog* d) {
            auto* f = qobject_cast<QFileDialog*>(d);
            if (!f) return int(QDialog::Rejected);
            proposed_ = QFileInfo(f->selectedFiles().value(0)).fileName();
            f->selectFile(path);
            return int(QDialog::Accepted);
        });
    }
    ~PdfFileChoice() { print::RTPrn::setDialogScript({}); }
    PdfFileChoice(const PdfFileChoice&) = delete;
    PdfFileChoice& operator=(const PdfFileChoice&) = delete;
    // The file name the last dialog proposed.
    const QString& proposed() const { return proposed_; }

private:
    QString proposed_;
};

} // namespace gl::test
