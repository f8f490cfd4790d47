#pragma once

#include <QString>

#include <exception>

// Text for the user about a failed backend call, first match wins:
// - not an HttpError: "数据格式异常" for a FormatError, else `fallback`;
// - the reply body is a JSON object whose "error" text is not blank: that text, trimmed;
// - by status: 404, 401, 403, 500 and above each have a fixed text;
// - by kind: time-outs, bad certificate, cancelled, connection failure;
// - anything else: `fallback`.
// Accepts the exception an onFailed handler receives, or a captured exception_ptr;
// a QUnhandledException is looked through. Never throws.
QString friendlyError(const std::exception &error, const QString &fallback);
QString friendlyError(const std::exception_ptr &error, const QString &fallback);

// A failure's text (what()) without a leading "Exception: ". Never throws.
QString describeError(const std::exception &error);
QString describeError(const std::exception_ptr &error);
