#pragma once
#include <QByteArray>

// The interface in use, numbered as the configuration and menus number them.
enum class TncModel : int {
    PK88 = 0,
    PK232 = 1,
    PK900 = 2,
    KAM = 3,
    MFJ1278 = 4,
    TNC2 = 5,
    KPC3 = 6,
    Soundcard = 7,
    // A soundcard TNC program over its AGW network interface: a TNC2 in
    // packet modes, and nothing else.
    Agw = 8,
};

// The model for a configured name ("PK232", "KAM", ..., "AGW"). A name that
// matches none of the nine selects the TNC2.
TncModel tncModelFromName(const QByteArray& name);
// The name stored for a model: "PK88", "PK232", "PK900", "KAM", "MFJ1278",
// "TNC2", "KPC3", "Soundcard" or "AGW".
QByteArray tncNameOf(TncModel model);

// The PK-232, PK-900, KAM and MFJ-1278 are the HF models: only they have the
// HF modes and their parameters.
inline bool isHfModel(TncModel m)
{
    return m == TncModel::PK232 || m == TncModel::PK900 || m == TncModel::KAM || m == TncModel::MFJ1278;
}
