#include "support/qt/boxwatcher.h"

#include <QAbstractButton>
#include <QApplication>

namespace testsupport {

BoxWatcher::BoxWatcher(std::function<void(QMessageBox&)> whileShown) : m_whileShown(std::move(whileShown))
{
    QObject::connect(&m_timer, &QTimer::timeout, [this] { Look(); });
    m_timer.start(1);
}

void BoxWatcher::Look()
{
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible())
        return;
    SeenBox seen{box->text(), box->windowTitle(), box->icon(), {}, box->parentWidget() != nullptr,
                 box->windowModality() == Qt::ApplicationModal};
    for (QAbstractButton* button : box->buttons())
        seen.buttons.push_back(box->standardButton(button));
    m_seen.push_back(seen);
    if (m_whileShown)
        m_whileShown(*box);
    if (QAbstractButton* ok = box->button(QMessageBox::Ok))
        ok->click();
    else
        box->done(0);
}

}  // namespace testsupport
