#pragma once
// The pages of the settings dialog, one builder each, in page order.
class SettingsFields;

namespace parameterspages {

void buildMyStation(SettingsFields& f); // 0 "My Station"
void buildOptions(SettingsFields& f); // 1 "Options"
void buildPacket(SettingsFields& f); // 2 "Packet"
void buildAprsBeacons(SettingsFields& f); // 3 "APRS/Beacons"
void buildBbsZapp(SettingsFields& f); // 4 "BBS Zapp"
void buildPacketCluster(SettingsFields& f); // 5 "PacketCluster"
void buildSounds(SettingsFields& f); // 6 "Sounds"
void buildColours(SettingsFields& f); // 7 "Colours"
void buildSerialPorts(SettingsFields& f); // 8 "Serial Ports"
void buildTncInterface(SettingsFields& f); // 9 "TNC/Interface"
void buildFiles(SettingsFields& f); // 10 "Files"
void buildAwards(SettingsFields& f); // 11 "Awards"
void buildElmer(SettingsFields& f); // 12 "Elmer"
void buildDebug(SettingsFields& f); // 13 "Debug information"

} // namespace parameterspages
