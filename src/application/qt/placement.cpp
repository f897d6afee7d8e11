#include "application/qt/placement.h"

#include <QEvent>
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <QWindow>

namespace application::qt {

namespace {

class FrameFitter : public QObject {
public:
    FrameFitter(QWidget& window) : QObject(&window), m_window(&window), m_outer(window.pos(), window.size()) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Expose && m_window != nullptr) {
            const QWindow* handle = m_window->windowHandle();
            if (handle != nullptr && watched == handle && handle->isExposed()) {
                Fit(handle->frameMargins());
                deleteLater();
            }
        }
        return false;
    }

private:
    void Fit(const QMargins& margins)
    {
        if (margins.isNull())
            return;
        m_window->resize(m_outer.width() - margins.left() - margins.right(),
                         m_outer.height() - margins.top() - margins.bottom());
        m_window->move(m_outer.topLeft());
    }

    QPointer<QWidget> m_window;
    QRect m_outer;
};

}  // namespace

void KeepOuterGeometryOnceMapped(QWidget& window)
{
    window.winId();  // makes the QWindow that reports the mapping
    window.windowHandle()->installEventFilter(new FrameFitter(window));
}

}  // namespace application::qt
