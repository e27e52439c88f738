#pragma once
// TExtrudeDistForm: the modal dialog of Extrude (caption "ExtrudeDistForm", fixed border): the label
// "Extrude Distance:", the edit DistEdit and the buttons "Ok" and "Cancel". It is made once with the
// main window and reused.
//
// It answers the host's parameter dialog "ExtrudeDistForm" (one field "Extrude Distance:", the text
// DistEdit starts with; the edit's text on "Ok", nothing on "Cancel" or the close box) when it is a
// child of the dialog parent. The session reads the number from the text.
#include "platform/qt/QtHost.h"

#include <QDialog>
#include <optional>
#include <string>
#include <vector>

class QLineEdit;

namespace karst {

class TExtrudeDistForm : public QDialog, public ParameterForm {
    Q_OBJECT
  public:
    explicit TExtrudeDistForm(QWidget* parent = nullptr);

    std::optional<std::vector<std::string>> AskParameters(const ParameterDialogRequest& request) override;

    QLineEdit* DistEdit = nullptr;
};

} // namespace karst
