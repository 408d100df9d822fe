#pragma once
#include "automation/gui/ControlResult.h"

#include <QObject>
#include <QStringList>
#include <optional>

// The controls of every window as a script reaches them: it finds a control
// by its name, its caption or its menu path, clicks it, types into it, reads
// it, and sees and answers the prompts the station has open. Whatever a call
// sets off runs from the event loop after the call has returned, so a dialog
// it opens never holds the script's reply.
class WidgetControls final : public QObject {
    Q_OBJECT
public:
    // Watches every window being shown (on qApp) to know which prompt is on top.
    explicit WidgetControls(QObject* parent = nullptr);
    ~WidgetControls() override;

    // Clicks the one enabled button, or activates the one enabled action, that
    // `name` fits: an objectName, else the caption as shown ("Logbook"), else
    // a path "Window>Menu>Item" (the window and outer menus may be left out).
    ControlResult trigger(const QString& name);
    // Types the text into a control or sets it as a click would ("true" and
    // "false" for what is checked). `objectName` may be "Window>objectName"
    // where two windows have a control of that name.
    ControlResult setText(const QString& objectName, const QString& text);
    // The control's text; nullopt (and *problem set) when there is no such
    // control or it has no text.
    std::optional<QString> text(const QString& objectName, QString* problem = nullptr) const;
    // A PNG picture of a shown window or control, as it is drawn now;
    // nullopt (and *problem set) when there is none or it is not shown.
    std::optional<QByteArray> picture(const QString& objectName, QString* problem = nullptr) const;
    // "objectName\tcaption" of each open window, in the order they were shown.
    QStringList windows() const;
    // "title\ttext" of each open prompt, topmost last.
    QStringList prompts() const;
    // Answers the topmost prompt with one of its buttons; `text` is the value
    // of an input dialog or the path of a file dialog, empty for the others.
    ControlResult answer(const QString& button, const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
