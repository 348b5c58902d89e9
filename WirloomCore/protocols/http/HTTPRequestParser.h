#pragma once

#include "protocols/http/HTTPRequest.h"
#include "protocols/http/HTTPResponse.h"

#include <QByteArray>
#include <optional>

// Reads one HTTP/1.1 request from the bytes a connection has delivered so far. Stateless: the
// server parses its whole buffer again after each read, as requests are small.
namespace HTTPRequestParser {

// Bounds of what one connection may send.
inline constexpr qsizetype maxHeaderBytes = 64 * 1024;
inline constexpr qint64 maxBodyBytes = 1024 * 1024;

struct Outcome {
    enum class Kind {
        // The request is not complete yet; read more.
        needMore,
        // `request` is ready for the handler.
        complete,
        // Close the connection without an answer.
        drop,
        // Answer with `refusal` and close, without calling the handler.
        refuse,
    };
    Kind kind = Kind::needMore;
    HTTPRequest request;
    std::optional<HTTPResponse> refusal;
};

// `connectionEnded` says that no more bytes will come (the peer closed or the socket failed).
Outcome parse(const QByteArray &received, bool connectionEnded);

} // namespace HTTPRequestParser
