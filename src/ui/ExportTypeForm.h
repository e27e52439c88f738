#pragma once
// TExportTypeForm: the modal "Export To" dialog of the whole-model exports, choosing how the
// per-frame files are named. It lives for the whole run, so the choice made last stays checked.
#include "formats/FrameNamesExport.h"

#include <QDialog>
#include <optional>

class QGroupBox;
class QPushButton;
class QRadioButton;

namespace karst {

class TExportTypeForm : public QDialog {
    Q_OBJECT
  public:
    explicit TExportTypeForm(QWidget* parent = nullptr);

    // Shows the dialog modally: the naming checked on "Ok", nothing on "Cancel".
    std::optional<ExportNaming> Choose();
    // The naming the radio buttons hold now.
    ExportNaming Naming() const;

    QGroupBox* GroupBox1 = nullptr;
    QRadioButton* FileNameRadio = nullptr;
    QRadioButton* FrameNameRadio = nullptr;
    QPushButton* OkBut = nullptr;
    QPushButton* CancelBut = nullptr;
};

} // namespace karst
