#pragma once
// TReplaceColorsForm: the modal "Replace Color Range" dialog of the skin painter. The dialog's state
// is the core's ReplaceColoursForm; "Ok" runs SkinPainter::ReplaceColourRange with the replacement
// colour, the operation and the opacity, then closes.
#include "skins/ReplaceColours.h"

#include <QDialog>

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace karst {

class SkinPainter;
class TPaletteCells;

class TReplaceColorsForm : public QDialog {
    Q_OBJECT
  public:
    // The smallest size of the dialog; it is laid out for its font and grows as the texts need.
    static constexpr int kClientWidth = 316;
    static constexpr int kClientHeight = 157;

    TReplaceColorsForm(SkinPainter& painter, ReplaceColoursForm& state, QWidget* parent = nullptr);

    // FormShow, then the dialog modally; true when closed with "Ok".
    bool Run();
    // "Ok": runs the replacement and closes the dialog.
    void OkButClick();
    // Mirrors the state into the controls.
    void SyncControls();

    QGroupBox* GroupBox = nullptr;
    QLabel* RangeLabel = nullptr;
    QFrame* ColorPanel = nullptr;
    TPaletteCells* ColorListBox = nullptr;
    QComboBox* DrawEffectCombo = nullptr;
    QLineEdit* OpacityEdit = nullptr;
    QSpinBox* OpacityUpDown = nullptr;
    QPushButton* OkBut = nullptr;
    QPushButton* CancelBut = nullptr;

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    SkinPainter& painter_;
    ReplaceColoursForm& state_;
};

} // namespace karst
