#pragma once

// Where the station answers on the session bus, and the names of its replies.
// Shared by the station and halvix-ctl.
namespace busnames {
inline constexpr char kDefaultService[] = "org.halvix.Station";
inline constexpr char kObjectPath[] = "/Station";
inline constexpr char kInterface[] = "org.halvix.Station1";
// A call the station refused: bad text, no such control, nothing to answer.
inline constexpr char kErrorRefused[] = "org.halvix.Station1.Error.Refused";
inline constexpr char kErrorNoSuchControl[] = "org.halvix.Station1.Error.NoSuchControl";
} // namespace busnames
