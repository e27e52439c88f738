#pragma once
// The windows of the frame dialogs ("Rename Frame", "Add New Frame", "Delete Frames", "Move
// Frames...", "How to Paste?", "Paste to a Range") and of TSaveCameraForm, over the core forms of
// editor/FrameDialogs.h and editor/CameraAnimation.h. Each is a child of the main window named after
// its form, so the Qt host hands it the form to show (ModalFormDialog). While shown it mirrors the
// form into its widgets, passes every widget change and button click to the form's handlers and
// mirrors the result; the form, kept by the editor, holds the values between uses.
#include "editor/CameraAnimation.h"
#include "editor/FrameDialogs.h"
#include "platform/qt/QtHost.h"

#include <QDialog>
#include <functional>
#include <vector>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace karst {

class TUpDown;

// A frame number row: the edit with its up-down, the read-only frame name and "Choose...".
struct FrameRowWidgets {
    QLineEdit* Edit = nullptr;
    TUpDown* UpDown = nullptr;
    QLineEdit* Name = nullptr;
    QPushButton* Choose = nullptr;
};

// The blend factor row of the paste dialogs and the disabled "Align to Currently Selected Face".
struct BlendWidgets {
    QLineEdit* BlendEdit = nullptr;
    TUpDown* BlendUpDown = nullptr;
    QCheckBox* AlignCheck = nullptr;
};

// The base of the form windows: OK and Cancel, and the mirroring guard.
class TCoreFormDialog : public QDialog, public ModalFormDialog {
    Q_OBJECT
  public:
    TCoreFormDialog(const char* formName, const char* caption, QWidget* parent);

  protected:
    // Adds "Ok" (the default button) and "Cancel" below `content`.
    void FinishLayout(QWidget* content);
    // Runs `change` on the form unless the widgets are being mirrored, then mirrors.
    void Change(const std::function<void()>& change);
    // A frame row bound to `control` of the form currently shown (through `model`).
    FrameRowWidgets AddFrameRow(QWidget* parent, const QString& name,
                                const std::function<FrameNumberControl*()>& control,
                                const std::function<const TCompleteModel*()>& model);
    void MirrorRow(const FrameRowWidgets& row, const FrameNumberControl& control);
    // The blend factor row bound to `blend` of the form currently shown.
    void AddBlendRow(QWidget* parent, BlendWidgets& widgets, const std::function<BlendControls*()>& blend);
    void MirrorBlend(const BlendWidgets& widgets, const BlendControls& blend);
    virtual void Mirror() = 0;
    // exec() with the form mirrored first.
    bool Exec();

    bool mirroring_ = false;
};

class TRenameFrameForm : public TCoreFormDialog {
    Q_OBJECT
  public:
    explicit TRenameFrameForm(QWidget* parent);
    bool ShowForm(ModalForm& form) override;

    QLabel* FrameLabel = nullptr;
    QLineEdit* OldName = nullptr;
    QLineEdit* NewName = nullptr;

  private:
    void Mirror() override;
    RenameFrameForm* form_ = nullptr;
};

class TAddFrameForm : public TCoreFormDialog {
    Q_OBJECT
  public:
    explicit TAddFrameForm(QWidget* parent);
    bool ShowForm(ModalForm& form) override;

    QRadioButton* BeforeFirstRadio = nullptr;
    QRadioButton* AfterFinalRadio = nullptr;
    QRadioButton* AfterFrameRadio = nullptr;
    QWidget* Panel = nullptr;
    QLabel* AfterFrameNo = nullptr;
    QLabel* FrameName = nullptr;
    QPushButton* Up = nullptr;
    QPushButton* Down = nullptr;
    QPushButton* Choose = nullptr;
    QLabel* NewFrame = nullptr;
    QLineEdit* NewName = nullptr;

  private:
    void Mirror() override;
    AddFrameForm* form_ = nullptr;
};

class TDeleteFramesForm : public TCoreFormDialog {
    Q_OBJECT
  public:
    explicit TDeleteFramesForm(QWidget* parent);
    bool ShowForm(ModalForm& form) override;

    FrameRowWidgets From, To;

  private:
    void Mirror() override;
    DeleteFramesForm* form_ = nullptr;
};

class TMoveFrameForm : public TCoreFormDialog {
    Q_OBJECT
  public:
    explicit TMoveFrameForm(QWidget* parent);
    bool ShowForm(ModalForm& form) override;

    FrameRowWidgets SrcBegin, SrcEnd, TargFrame;
    QRadioButton* BeforeFrameRadio = nullptr;
    QRadioButton* AfterFrameRadio = nullptr;

  private:
    void Mirror() override;
    MoveFrameForm* form_ = nullptr;
};

class TPasteTypeForm : public TCoreFormDialog {
    Q_OBJECT
  public:
    explicit TPasteTypeForm(QWidget* parent);
    bool ShowForm(ModalForm& form) override;

    QGroupBox* OptionGroup = nullptr;
    QRadioButton* ReplaceRadio = nullptr;
    QRadioButton* AppendRadio = nullptr;
    BlendWidgets Blend;

  private:
    void Mirror() override;
    PasteTypeForm* form_ = nullptr;
};

class TPasteRangeForm : public TCoreFormDialog {
    Q_OBJECT
  public:
    explicit TPasteRangeForm(QWidget* parent);
    bool ShowForm(ModalForm& form) override;

    FrameRowWidgets Start, End;
    BlendWidgets Blend;

  private:
    void Mirror() override;
    PasteRangeForm* form_ = nullptr;
};

class TSaveCameraForm : public TCoreFormDialog {
    Q_OBJECT
  public:
    explicit TSaveCameraForm(QWidget* parent);
    bool ShowForm(ModalForm& form) override;

    QLineEdit* FileNameEdit = nullptr;
    QPushButton* PickFileBut = nullptr;
    QLineEdit* FPSEdit = nullptr;
    TUpDown* FRPUpDown = nullptr;
    QLineEdit* WidthEdit = nullptr;
    TUpDown* WidthUpDown = nullptr;
    QLineEdit* HeightEdit = nullptr;
    TUpDown* HeightUpDown = nullptr;
    std::vector<QRadioButton*> MethodRadios;
    QCheckBox* AntiAliasCheck = nullptr;

  private:
    void Mirror() override;
    SaveCameraForm* form_ = nullptr;
};

// Creates the seven windows as children of `parent`.
void CreateFrameForms(QWidget* parent);

} // namespace karst
