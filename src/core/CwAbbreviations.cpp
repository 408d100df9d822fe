/*
 * Builds the list from four entries common to all models, then appends those whose key character
 * depends on the model.
 */
#include "core/CwAbbreviations.h"

QByteArrayList cwAbbreviations(TncModel model)
{
    QByteArrayList list { "! SN Understand", "( KN Invitation to transmit", "+ AR end of Message",
        "= BT Break or pause" };
    switch (model) {
    case TncModel::PK232:
    case TncModel::PK900:
        list << "* SK End of transmission"
             << "& AS Wait"
             << "% KA Attention"
             << "> AA All after";
        break;
    // The same character means different prosigns by model: "&" is KA here but AS on the PK
    // models, so a list must match the connected TNC.
    case TncModel::KAM:
        list << "# SK End of transmission"
             << "& KA Attention"
             << "% AS Wait"
             << "* AA All after";
        break;
    case TncModel::MFJ1278:
        // Both of the last two send "&" on this model.
        list << "* SK End of transmission"
             << "& KA Attention"
             << "& AS Wait";
        break;
    default:
        break;
    }
    return list;
}
