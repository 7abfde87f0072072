#pragma once

#include <QString>
#include <optional>

#include "app/message_ids.h"

// The catalogue message the hint line shows while the pointer is over a skin object or an
// image button, by its name; none for names that show nothing.
std::optional<Message> SkinHoverMessage(const QString& objectName);
std::optional<Message> ButtonHoverMessage(const QString& buttonName);
