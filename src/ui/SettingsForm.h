#pragma once
// TSettingsForm ("Settings"): the modal dialog of Options > "&Configure...". Its pages edit the undo
// limits of the three undo lists and the names of the preferences and key files ("Options", with
// "Load Now" for each file), the base path ("Directories"), the colour scheme ("Colours"), the key
// bindings ("Keyboard") and the number of camera lights ("LightSheet").
//
// What takes effect when:
//  - Colours apply at once (the main window repaints) and Cancel puts back the scheme the dialog was
//    shown with.
//  - "Load Now" applies at once: the key file goes into the dialog's working bindings (the program
//    gets them on Ok); the preferences file takes effect in the program, and the dialog is refilled
//    from what it loaded (base path, undo pages, colours), so Ok keeps the loaded values and Cancel
//    no longer reverts their colours.
//  - Everything else waits for Ok: the base path (with a separator appended when it ends in neither
//    "/" nor "\"), the undo limits, the bindings (the live list becomes a copy of the working list
//    and the menus show it), the file names; then the settings store and the preferences file are
//    written, and the number of lights is taken.
//  - Cancel, Escape and the window's close box leave the base path, limits, bindings and file names
//    as they were. The working bindings never touch a menu, so nothing of them survives a Cancel.
//
// The dialog is created once and reused: its page, its undo-page button and its colour boxes persist.
#include "config/CommandList.h"
#include "config/ConfigFile.h"
#include "config/SettingsPages.h"
#include "document/SupportFiles.h"
#include "platform/Host.h"
#include "render/ColourScheme.h"
#include "undo/UndoPair.h"

#include <QDialog>
#include <array>
#include <cstdint>
#include <functional>
#include <string>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QSpinBox;
class QTabWidget;
class QToolButton;
class QWidget;

namespace karst {

class TPressKeyForm;

// What the dialog edits and whom it tells.
struct SettingsLinks {
    UndoLists* Undo = nullptr;
    std::string* BasePath = nullptr;
    // The base path in effect while none is configured (the model's game directory).
    std::function<std::string()> UnconfiguredBasePath;
    CommandList* Live = nullptr;
    SupportFileNames* Names = nullptr;
    int* LightCount = nullptr;
    const std::uint8_t* Palette768 = nullptr; // the colours of the boxes and the palette list
    ColourScheme* Colours = nullptr;          // the session's scheme (null: one of the dialog's own)
    Host* Dialogs = nullptr;                  // shows the dialog's messages (null: none shown)
    // Where a configuration file name is read from.
    std::function<std::string(const std::string& name)> ReadPath;
    // The menus show the live bindings again.
    std::function<void()> RefreshShortcuts;
    // The main window repaints.
    std::function<void()> Repaint;
    // Reads a preferences file and applies it to the program.
    std::function<ConfigReadStatus(const std::string& path)> LoadPreferences;
    // The settings store and the preferences file are written.
    std::function<void()> SaveConfiguration;
};

class TSettingsForm : public QDialog {
    Q_OBJECT
  public:
    explicit TSettingsForm(SettingsLinks links, QWidget* parent = nullptr);
    ~TSettingsForm() override;

    // Prepares the pages from the program's state and shows the dialog modally.
    int Execute();

    // The handlers, as the controls run them.
    void FormShow();
    void OkButClick();
    void CancelButClick();
    void UndoButClick(int page); // 0 main, 1 skin, 2 painter
    void LimitCheckClick();
    void LoadPrefButClick();
    void LoadKeyButClick();
    void CategoryComboChange(int item);
    void CommandListBoxClick();
    void PressKeyButClick();
    void AssignButClick();
    void ColourBoxClick(int entry, const QPoint& dialogPoint);
    void ColorListBoxClick(int index);
    void HidePaletteList();
    void PathEditChange();
    void DirectoryChosen(const QString& directory);

    const CommandList& WorkingBindings() const { return working_; }
    // The captured key (the Keyboard page's KeyEdit tag and its three hidden check boxes).
    KeyChord CapturedKey() const;
    TPressKeyForm* PressKeyForm() const { return pressKey_; }
    // The directory the directory list shows.
    QString Directory() const { return directory_; }
    // The entry of the last colour box clicked, or -1.
    int CurrentColourBox() const { return currentBox_; }

    // Controls by component name.
    QTabWidget* PageControl = nullptr;
    QToolButton* MainUndoBut = nullptr;
    QToolButton* SkinUndoBut = nullptr;
    QToolButton* PaintUndoBut = nullptr;
    QCheckBox* LimitUndoCheck = nullptr;
    QWidget* LimitPanel = nullptr;
    QCheckBox* MinUndoCheck = nullptr;
    QSpinBox* MinUndoEdit = nullptr;
    QRadioButton* MaxUndoRadio = nullptr;
    QSpinBox* MaxUndoEdit = nullptr;
    QRadioButton* MaxUndoSizeRadio = nullptr;
    QSpinBox* MaxUndoSizeEdit = nullptr;
    QLabel* UndoLevelLabel = nullptr;
    QLabel* UndoSizeLabel = nullptr;
    QLineEdit* PrefEdit = nullptr;
    QLineEdit* KeyboardEdit = nullptr;
    QPushButton* LoadPrefBut = nullptr;
    QPushButton* LoadKeyBut = nullptr;
    QLineEdit* PathEdit = nullptr;
    QComboBox* DriveComboBox = nullptr;
    QListWidget* DirectoryListBox = nullptr;
    QScrollArea* ColourScrollBox = nullptr;
    std::array<QFrame*, kSchemeColourCount> ColourBoxes{};
    QListWidget* ColorListBox = nullptr;
    QComboBox* CategoryCombo = nullptr;
    QListWidget* CommandListBox = nullptr;
    QLabel* CurrentLabel = nullptr;
    QLineEdit* KeyEdit = nullptr;
    QPushButton* PressKeyBut = nullptr;
    QLabel* UsedLabel = nullptr;
    QPushButton* AssignBut = nullptr;
    QCheckBox* ShiftCheck = nullptr;
    QCheckBox* CtrlCheck = nullptr;
    QCheckBox* AltCheck = nullptr;
    QSpinBox* LightsEdit = nullptr;
    QPushButton* OkBut = nullptr;
    QPushButton* CancelBut = nullptr;

  public slots:
    void reject() override;

  protected:
    bool eventFilter(QObject* o, QEvent* e) override;

  private:
    struct UndoPage {
        UndoLimits Limits;
        int Levels = 0;
        std::int64_t Size = 0;
    };

    QWidget* BuildOptionsPage();
    QWidget* BuildDirectoriesPage();
    QWidget* BuildColoursPage();
    QWidget* BuildKeyboardPage();
    QWidget* BuildLightPage();
    UndoList& UndoListOf(int page) const;
    void FillUndoPages();
    void ShowUndoPage(int page);
    void StoreUndoPage(int page);
    UndoPageControls ReadUndoControls() const;
    void WriteUndoControls(const UndoPageControls& c);
    void EnableLimitPanel();
    void RecolourBoxes();
    void FillCommandList();
    const Action* SelectedCommand() const;
    void ShowDirectory(const QString& directory);
    void ShowBasePath();

    SettingsLinks links_;
    CommandList working_;
    std::string category_{kCategoryMain};
    std::array<UndoPage, 3> pages_{};
    int undoPage_ = 0;
    ColourScheme savedColours_;
    ColourScheme ownColours_; // the scheme edited when the links name none
    ColourScheme& Colours() { return links_.Colours ? *links_.Colours : ownColours_; }
    void ShowCouldNotLoad();
    int currentBox_ = -1;
    QString savedPrefName_;
    QString savedKeyName_;
    QString directory_;
    QButtonGroup* maxGroup_ = nullptr;
    TPressKeyForm* pressKey_ = nullptr;
    bool cancelling_ = false;
};

} // namespace karst
