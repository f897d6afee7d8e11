// Test support on Qt: the error box as a test sees it. Boxes show only inside the handling of a
// click or a failure, so the watcher looks for them from a timer that runs in the box's own
// message loop, records each and presses its OK.
#pragma once

#include <QMessageBox>
#include <QString>
#include <QTimer>

#include <functional>
#include <vector>

namespace testsupport {

struct SeenBox {
    QString text;
    QString title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    std::vector<QMessageBox::StandardButton> buttons;
    bool hasOwner = true;
    bool applicationModal = false;
};

class BoxWatcher {
public:
    // `whileShown` runs with each box found, before its OK is pressed.
    explicit BoxWatcher(std::function<void(QMessageBox&)> whileShown = {});

    const std::vector<SeenBox>& Seen() const { return m_seen; }

private:
    void Look();

    QTimer m_timer;
    std::function<void(QMessageBox&)> m_whileShown;
    std::vector<SeenBox> m_seen;
};

}  // namespace testsupport
