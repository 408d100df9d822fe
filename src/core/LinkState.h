#pragma once
#include <QByteArray>
#include <QString>

// Extra values some link-state texts show.
struct LinkStateDetails {
    QByteArray call;        // the current call
    QByteArray mailboxCalls;
    int cqCount = 0;
    int secondsLeft = 0;
};

// The status text of a link state, as the status bar shows it.
QString linkStateText(unsigned state, const LinkStateDetails& details);
