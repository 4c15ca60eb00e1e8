#pragma once

#include <QString>

namespace kestrin {

// The team search's query as it is sent: every character outside the letters, marks and numbers
// of Unicode becomes the percent escapes of its UTF-8 bytes, so that no typed character can add
// a parameter or end the query; letters, marks and digits (accented ones too) stay as they are.
// Empty when the text is not valid UTF-16.
QString encodedTeamQuery(const QString& query);

// The team search's path: "/api/teams?q=" followed by the encoded query.
QString teamSearchPath(const QString& query);

} // namespace kestrin
