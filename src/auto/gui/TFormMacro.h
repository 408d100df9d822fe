#pragma once
#include "auto/Macros.h"

#include <QIcon>
#include <QWidget>
#include <array>
#include <functional>

struct Station;
class KeyOperations;
class EventSounds;
class QAction;
class QCheckBox;
class QLabel;
class QPushButton;

// The macro window: ten buttons from the macro file in use, "Temp" and
// "RX now". It reloads its file every time it is shown.
class TFormMacro final : public QWidget {
    Q_OBJECT
public:
    TFormMacro(Station& station, KeyOperations& keys, EventSounds& sounds, QWidget* parent = nullptr);

    // LoadMacros: reads the macro file in use into the buttons.
    void LoadMacros();
    // A button's click (0..9).
    void clickButton(int index);
    void sendTemp();
    QString macroFileInUse() const;
    QPushButton* button(int index) const { return buttons_[index]; }
    // StartFileSend, for a button whose text begins with "#F".
    void setFileSender(std::function<void(const QString& name)> sender) { fileSender_ = std::move(sender); }

signals:
    // "Edit macro file": the macro file in use, for the text editor.
    void editMacroFileRequested(const QString& path);

protected:
    void showEvent(QShowEvent* e) override;

private:
    void setStayOnTop(bool on);
    // The image of a button: text, file or sound.
    QIcon buttonImage(MacroButton::Kind kind) const;

    Station& station_;
    KeyOperations& keys_;
    EventSounds& sounds_;
    MacroSet set_;
    std::array<QPushButton*, 10> buttons_ {};
    QCheckBox* modeMacros_ = nullptr;
    QCheckBox* stayOnTop_ = nullptr;
    QAction* stayOnTopMenu_ = nullptr;
    QLabel* notice_ = nullptr;
    std::function<void(const QString& name)> fileSender_;
};
