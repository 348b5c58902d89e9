// wirloom-drag-source FILE...: a 200 × 120 window titled "wirloom-drag-source" that drags the
// files' URLs (copy) when pressed, then prints the drop's outcome ("copied" or "ignored").
#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <QWidget>
#include <cstdio>

namespace {
class DragSource : public QWidget {
public:
    explicit DragSource(const QStringList &paths)
        : m_paths(paths)
    {
        setWindowTitle(QStringLiteral("wirloom-drag-source"));
        setFixedSize(200, 120);
    }

protected:
    void mousePressEvent(QMouseEvent *) override
    {
        auto *mime = new QMimeData;
        QList<QUrl> urls;
        for (const QString &path : m_paths)
            urls.append(QUrl::fromLocalFile(path));
        mime->setUrls(urls);
        auto *drag = new QDrag(this);
        drag->setMimeData(mime);
        const Qt::DropAction action = drag->exec(Qt::CopyAction);
        std::printf("%s\n", action == Qt::CopyAction ? "copied" : "ignored");
        std::fflush(stdout);
    }

private:
    QStringList m_paths;
};
} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    DragSource source(application.arguments().mid(1));
    source.show();
    return application.exec();
}
