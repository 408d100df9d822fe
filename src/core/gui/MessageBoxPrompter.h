#pragma once
#include "platform/Prompter.h"

#include <QList>
#include <QPointer>

class QDialog;
class QWidget;

// Prompter shown as modal message and input boxes.
class MessageBoxPrompter final : public Prompter {
public:
    explicit MessageBoxPrompter(QWidget* parent = nullptr)
        : parent_(parent)
    {
    }
    void setParent(QWidget* parent) { parent_ = parent; }
    void closeOpenBoxes() override;

protected:
    void show(Kind kind, const QString& text) override;
    bool ask(const QString& text) override;
    std::optional<QString> askText(
        const QString& title, const QString& prompt, const QString& initial) override;

private:
    // Runs a box modally; it can be closed from outside while it waits.
    int run(QDialog& box);

    QWidget* parent_;
    QList<QPointer<QDialog>> open_;
};
