#pragma once
// TChooseFrameForm, "Choose a Frame": a modal list of the model's frames (FrameGrid: "Name" and
// "No.", one row per frame, whole rows selected; a double-click is "Ok"). The window is 205 pixels
// wide and can be resized in height only (at least 155). Its result is the chosen row number, the
// frame + 1, as the grid counts its header row.
//
// It answers the host's parameter dialog "ChooseFrameForm" (one field "No.", the frame to preselect;
// the chosen frame on "Ok") when it is a child of the dialog parent, with the frame names its owner
// provides.
#include "platform/qt/QtHost.h"

#include <QDialog>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QTableWidget;

namespace karst {

class TChooseFrameForm : public QDialog, public ParameterForm {
    Q_OBJECT
  public:
    static constexpr int kWidth = 205;
    static constexpr int kMinHeight = 155;

    explicit TChooseFrameForm(QWidget* parent = nullptr);

    // Fills the grid with the frame names and selects the row of `frame`.
    void Prepare(const std::vector<std::string>& frameNames, int frame);
    // The selected row number (frame + 1), or 0 when no frame row is selected.
    int Row() const;
    // Shows the window modally: the chosen frame on "Ok", nothing on "Cancel".
    std::optional<int> Choose(const std::vector<std::string>& frameNames, int frame);

    // The names of the frames to list, asked for each time the window is shown by the host.
    void SetFrameNames(std::function<std::vector<std::string>()> names) { names_ = std::move(names); }
    std::optional<std::vector<std::string>> AskParameters(const ParameterDialogRequest& request) override;

    QTableWidget* FrameGrid = nullptr;

  private:
    std::function<std::vector<std::string>()> names_;
};

} // namespace karst
