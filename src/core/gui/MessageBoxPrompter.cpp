#include "core/gui/MessageBoxPrompter.h"

#include <QInputDialog>
#include <QMessageBox>

void MessageBoxPrompter::message(Kind kind, const QString& text)
{
    const QString title = QStringLiteral("Halvix");
    switch (kind) {
    case Kind::Information:
        QMessageBox::information(parent_, title, text);
        break;
    case Kind::Warning:
        QMessageBox::warning(parent_, title, text);
        break;
    case Kind::Error:
        QMessageBox::critical(parent_, title, text);
        break;
    }
}

bool MessageBoxPrompter::confirm(const QString& text)
{
    return QMessageBox::question(
               parent_, QStringLiteral("Halvix"), text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        == QMessageBox::Yes;
}

std::optional<QString> MessageBoxPrompter::input(
    const QString& title, const QString& prompt, const QString& initial)
{
    bool ok = false;
    const QString answer = QInputDialog::getText(parent_, title, prompt, QLineEdit::Normal, initial, &ok);
    if (!ok)
        return std::nullopt;
    return answer;
}
