#pragma once

#include "controller/DrawnPicture.h"
#include "protocols/http/HTTPResponse.h"

#include <QObject>
#include <QThreadPool>
#include <deque>
#include <functional>

// The HTTP API's pictures, one at a time. A request waits its turn; when it comes, its picture is
// drawn on this object's thread (the main one), one step per turn of the event loop, then encoded
// to PNG on the encoder's thread, which answers. The next drawing starts once that answer is out,
// from the event loop, so that routing and every other request go on between two steps and two
// pictures however many are waiting.
class SnapshotQueue : public QObject {
public:
    using Draw = std::function<std::optional<DrawnPicture>()>;
    // Called once, from any thread.
    using Answer = std::function<void(const HTTPResponse &)>;

    // Requests beyond this many waiting are answered "snapshot busy" at once.
    static constexpr std::size_t maxWaiting = 16;

    explicit SnapshotQueue(QObject *parent = nullptr);
    // Waits for the picture being encoded; the waiting ones are answered "shutting down".
    ~SnapshotQueue() override;

    void enqueue(Draw draw, Answer answer);

private:
    struct Waiting {
        Draw draw;
        Answer answer;
    };
    void startNext();
    void drawStep();
    void finished();

    std::deque<Waiting> m_waiting;
    // The picture being drawn, and whom it answers.
    std::optional<DrawnPicture> m_drawing;
    Answer m_drawingAnswer;
    bool m_busy = false;
    QThreadPool m_encoder;
};
