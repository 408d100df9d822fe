/*
 * Lets the operator enter the alert and buddy calls and shows how the watch on each stands. An
 * entry goes to WatchedCalls, which trims and arms it; the call it returns is stored in the
 * station's settings, and refresh redraws both rows. The panel keeps no watch state of its own, so
 * code that changes WatchedCalls elsewhere, for instance when a call is heard, must call refresh
 * for the smileys to follow.
 */
#include "auto/gui/WatchedCallsPanel.h"

#include "auto/WatchedCalls.h"
#include "core/Station.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace {
QComboBox* callBox(QWidget* parent, const char* name)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setEditable(true);
    // The list is filled only from the call history in refresh; the box must not add typed text by
    // itself on Return.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setToolTip(QStringLiteral("Click to enter"));
    box->setMinimumWidth(100);
    return box;
}

QToolButton* smiley(QWidget* parent, const char* name)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoRaise(true);
    b->setText(QStringLiteral(":-)"));
    b->setToolTip(QStringLiteral("Click to reset"));
    b->hide();
    return b;
}

void showIndicator(QToolButton* b, WatchedCalls::Indicator state)
{
    // Waiting shows the smiley greyed out, so it can be clicked to reset only once it is Lit.
    b->setVisible(state != WatchedCalls::Indicator::Hidden);
    b->setEnabled(state == WatchedCalls::Indicator::Lit);
}
} // namespace

WatchedCallsPanel::WatchedCallsPanel(Station& station, WatchedCalls& watched, QWidget* parent)
    : QWidget(parent)
    , station_(station)
    , watched_(watched)
{
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    alert_ = callBox(this, "ComboBoxAlertCall");
    buddy_ = callBox(this, "ComboBoxTargetCall");
    alertSmiley_ = smiley(this, "SmileyAlertCall");
    buddySmiley_ = smiley(this, "SmileyTargetCall");
    layout->addWidget(new QLabel(QStringLiteral("Alert Call"), this), 0, 0);
    layout->addWidget(alert_, 0, 1);
    layout->addWidget(alertSmiley_, 0, 2);
    layout->addWidget(new QLabel(QStringLiteral("Buddy Call"), this), 1, 0);
    layout->addWidget(buddy_, 1, 1);
    layout->addWidget(buddySmiley_, 1, 2);

    // Return takes a typed call, activated one picked from the list; both end in the same apply
    // method.
    connect(alert_->lineEdit(), &QLineEdit::returnPressed, this,
        [this] { applyAlertCall(alert_->currentText()); });
    connect(alert_, &QComboBox::activated, this, [this] { applyAlertCall(alert_->currentText()); });
    connect(buddy_->lineEdit(), &QLineEdit::returnPressed, this,
        [this] { applyBuddyCall(buddy_->currentText()); });
    connect(buddy_, &QComboBox::activated, this, [this] { applyBuddyCall(buddy_->currentText()); });
    connect(alertSmiley_, &QToolButton::clicked, this, [this] {
        // The call stays in the box after a reset; entering or picking it again arms it anew.
        watched_.resetAlert();
        refresh();
    });
    connect(buddySmiley_, &QToolButton::clicked, this, [this] {
        watched_.resetBuddy();
        refresh();
    });
}

void WatchedCallsPanel::applyAlertCall(const QString& text)
{
    WatchedCalls& w = watched_;
    const QByteArray call = w.setAlertCall(text.toLatin1(), station_.settings.maxCallsInCallsignList);
    // Stores the call as set, at most ten characters, not the text as typed.
    station_.settings.alertCall = call;
    refresh();
}

void WatchedCallsPanel::applyBuddyCall(const QString& text)
{
    WatchedCalls& w = watched_;
    const QByteArray call = w.setBuddyCall(text.toLatin1(), station_.settings.maxCallsInCallsignList);
    station_.settings.buddyCall = call;
    refresh();
}

void WatchedCallsPanel::refresh()
{
    const WatchedCalls& w = watched_;
    auto fill = [](QComboBox* box, const QByteArrayList& calls, const QByteArray& current) {
        // Keeps listeners from taking the rebuilding for a choice by the operator. clear() also
        // wipes the edit text, so the current call is put back last.
        const QSignalBlocker block(box);
        box->clear();
        for (const QByteArray& c : calls)
            box->addItem(QString::fromLatin1(c));
        box->setEditText(QString::fromLatin1(current));
    };
    fill(alert_, w.alertHistory().calls(), w.alertCall());
    fill(buddy_, w.buddyHistory().calls(), w.buddyCall());
    showIndicator(alertSmiley_, w.alertIndicator());
    showIndicator(buddySmiley_, w.buddyIndicator());
}
