#pragma once

#include "APIResponse.h"

#include <QJsonObject>
#include <QString>

// The body as one text item, "isError" true for a status of 400 and above. Invalid UTF-8 is
// replaced, never refused.
QJsonObject textResult(const APIResponse &response);

// A 200 answer that is not JSON as one image item (Base64, the answer's image type or
// "image/png") followed by the caption; any other answer as textResult.
QJsonObject imageResult(const APIResponse &response, const QString &caption);

// The result reporting a failed call: one text item and "isError" true.
QJsonObject errorResult(const QString &text);
