#pragma once

#include <QString>
#include <QTime>
#include <optional>

namespace qv {

// A time of day as the user types it into a time field, read whole: hours,
// minutes and seconds with colons ("08:30:00", "8:30:00"), hours and minutes
// alone ("08:30", "8:30", the seconds then 0), or the digits alone ("0830",
// "083000"). Minutes and seconds take two digits each. Full-width digits and
// colons, as a Chinese input method types them, are the same; blanks around
// the time are ignored. Nothing comes back for a half-typed time ("08:3",
// "083", "08:30:0"), an impossible one ("24:00", "08:60", "08:30:61"), an
// empty text or any other text.
std::optional<QTime> parseTypedTime(const QString& text);

}  // namespace qv
