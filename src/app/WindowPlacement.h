#pragma once

#include <QRect>
#include <QString>

#include <optional>

// A window's place as the settings keep it: "x,y,width,height" of its normal (not maximised)
// geometry.
QString PlacementText(const QRect& geometry);

// The place the text gives, when it lies wholly on one of the screens there are now; nothing for
// a text of another form or a place off every screen (a screen since removed, a lower resolution),
// where the window would open out of sight.
std::optional<QRect> PlacementOnAScreen(const QString& text);
