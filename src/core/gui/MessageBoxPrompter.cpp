#include "core/gui/MessageBoxPrompter.h"

#include <QInputDialog>
#include <QMessageBox>

int MessageBoxPrompter::run(QDialog& box)
{
    open_.append(&box);
    const int result = box.exec();
    open_.removeAll(&box);
    return result;
}

void MessageBoxPrompter::closeOpenBoxes()
{
    // Newest first: an inner box returns before the one it opened from.
    const QList<QPointer<QDialog>> boxes = open_;
    for (auto it = boxes.rbegin(); it != boxes.rend(); ++it)
        if (*it)
            (*it)->reject();
}

void MessageBoxPrompter::show(Kind kind, const QString& text)
{
    const QMessageBox::Icon icon = kind == Kind::Information ? QMessageBox::Information
        : kind == Kind::Warning                              ? QMessageBox::Warning
                                                             : QMessageBox::Critical;
    QMessageBox box(icon, QStringLiteral("Halvix"), text, QMessageBox::Ok, parent_);
    run(box);
}

bool MessageBoxPrompter::ask(const QString& text)
{
    QMessageBox box(
        QMessageBox::Question, QStringLiteral("Halvix"), text, QMessageBox::Yes | QMessageBox::No, parent_);
    box.setDefaultButton(QMessageBox::No);
    run(box);
    return box.clickedButton() == box.button(QMessageBox::Yes);
}

std::optional<QString> MessageBoxPrompter::askText(
    const QString& title, const QString& prompt, const QString& initial)
{
    QInputDialog box(parent_);
    box.setWindowTitle(title);
    box.setLabelText(prompt);
    box.setTextValue(initial);
    if (run(box) != QDialog::Accepted)
        return std::nullopt;
    return box.textValue();
}
