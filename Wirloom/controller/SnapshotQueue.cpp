#include "SnapshotQueue.h"

namespace {
HTTPResponse pngAnswer(const std::optional<QByteArray> &png)
{
    if (!png)
        return HTTPResponse::error(QStringLiteral("snapshot failed"), 500);
    return { 200, QStringLiteral("image/png"), *png };
}
} // namespace

SnapshotQueue::SnapshotQueue(QObject *parent)
    : QObject(parent)
{
    m_encoder.setMaxThreadCount(1);
    m_encoder.setObjectName(QStringLiteral("Wirloom.SnapshotEncoder"));
}

SnapshotQueue::~SnapshotQueue()
{
    m_encoder.waitForDone();
    if (m_drawingAnswer)
        m_drawingAnswer(HTTPResponse::error(QStringLiteral("shutting down"), 503));
    for (const Waiting &waiting : m_waiting)
        waiting.answer(HTTPResponse::error(QStringLiteral("shutting down"), 503));
}

void SnapshotQueue::enqueue(Draw draw, Answer answer)
{
    if (m_waiting.size() >= maxWaiting) {
        answer(HTTPResponse::error(QStringLiteral("snapshot busy"), 503));
        return;
    }
    m_waiting.push_back({ std::move(draw), std::move(answer) });
    if (!m_busy)
        startNext();
}

void SnapshotQueue::startNext()
{
    if (m_waiting.empty())
        return;
    Waiting next = std::move(m_waiting.front());
    m_waiting.pop_front();
    m_busy = true;
    m_drawing = next.draw();
    m_drawingAnswer = std::move(next.answer);
    drawStep();
}

// One step, then the next from the event loop, so that routing runs between two steps.
void SnapshotQueue::drawStep()
{
    if (m_drawing && m_drawing->drawStep()) {
        QMetaObject::invokeMethod(this, &SnapshotQueue::drawStep, Qt::QueuedConnection);
        return;
    }
    Answer answer = std::move(m_drawingAnswer);
    m_drawingAnswer = nullptr;
    if (!m_drawing) {
        answer(pngAnswer(std::nullopt));
        // Still from the event loop: a run of failing pictures must not hold the thread either.
        QMetaObject::invokeMethod(this, &SnapshotQueue::finished, Qt::QueuedConnection);
        return;
    }
    // Only the encoder crosses to the other thread: the steps stay here.
    DrawnPicture::Encoder encode = m_drawing->encoder();
    m_drawing.reset();
    m_encoder.start([this, encode = std::move(encode), answer = std::move(answer)] {
        answer(pngAnswer(encode()));
        // The destructor waits for this task, so the queue is still there to post to.
        QMetaObject::invokeMethod(this, &SnapshotQueue::finished, Qt::QueuedConnection);
    });
}

void SnapshotQueue::finished()
{
    m_busy = false;
    startNext();
}
