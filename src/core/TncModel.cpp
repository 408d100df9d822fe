/*
 * Translates between a TncModel and its stored name through one table, which both functions scan
 * from the top, so a model's spelling is kept in one row.
 */
#include "core/TncModel.h"

namespace {
struct Entry {
    TncModel model;
    const char* name;
};
constexpr Entry kNames[] = {
    { TncModel::PK88, "PK88" },
    { TncModel::PK232, "PK232" },
    { TncModel::PK900, "PK900" },
    { TncModel::KAM, "KAM" },
    { TncModel::MFJ1278, "MFJ1278" },
    { TncModel::TNC2, "TNC2" },
    { TncModel::KPC3, "KPC3" },
    { TncModel::Soundcard, "Soundcard" },
    { TncModel::Agw, "AGW" },
};
} // namespace

TncModel tncModelFromName(const QByteArray& name)
{
    // Outer spaces and case don't matter, so " kam " gives KAM; an empty name matches no row.
    const QByteArray trimmed = name.trimmed();
    for (const Entry& e : kNames) {
        if (trimmed.compare(e.name, Qt::CaseInsensitive) == 0)
            return e.model;
    }
    return TncModel::TNC2;
}

QByteArray tncNameOf(TncModel model)
{
    for (const Entry& e : kNames) {
        if (e.model == model)
            return e.name;
    }
    return "TNC2";
}
