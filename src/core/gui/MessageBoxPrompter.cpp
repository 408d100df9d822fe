/*
 * Puts notices and questions to the operator in modal boxes that block the caller in exec() until
 * they are answered. closeOpenBoxes ends such waits from outside by rejecting the dialogs, and
 * each waiting call then returns its negative result.
 */
#include "core/gui/MessageBoxPrompter.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>

void MessageBoxPrompter::closeOpenBoxes()
{
    // Every modal dialog, not only this prompter's: a file, font, colour or
    // page dialog the operator left open must not hold the shut-down either.
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* w : windows) {
        auto* dialog = qobject_cast<QDialog*>(w);
        if (dialog && dialog->isVisible() && dialog->isModal())
            dialog->reject();
    }
}

void MessageBoxPrompter::show(Kind kind, const QString& text)
{
    const QMessageBox::Icon icon = kind == Kind::Information ? QMessageBox::Information
        : kind == Kind::Warning                              ? QMessageBox::Warning
                                                             : QMessageBox::Critical;
    QMessageBox box(icon, QStringLiteral("Halvix"), text, QMessageBox::Ok, parent_);
    box.exec();
}

bool MessageBoxPrompter::ask(const QString& text)
{
    QMessageBox box(
        QMessageBox::Question, QStringLiteral("Halvix"), text, QMessageBox::Yes | QMessageBox::No, parent_);
    // Return pressed without reading means No.
    box.setDefaultButton(QMessageBox::No);
    box.exec();
    // Leaving the box by Escape, or through closeOpenBoxes, does not count as Yes.
    return box.clickedButton() == box.button(QMessageBox::Yes);
}

std::optional<QString> MessageBoxPrompter::askText(
    const QString& title, const QString& prompt, const QString& initial)
{
    QInputDialog box(parent_);
    box.setWindowTitle(title);
    box.setLabelText(prompt);
    box.setTextValue(initial);
    // Cancelling gives nullopt, while an empty text that was confirmed comes back as an empty
    // string.
    if (box.exec() != QDialog::Accepted)
        return std::nullopt;
    return box.textValue();
}
