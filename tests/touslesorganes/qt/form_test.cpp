// The form from its description, the routing of a click to the query, and the box that shows
// the failure ending it; in this process, on the offscreen platform.
#include "application/qt/TApplication.h"
#include "platform/stdtext.h"
#include "support/expected_dialogue.h"
#include "support/form.h"
#include "support/qt/boxwatcher.h"
#include "support/scratch.h"
#include "touslesorganes/qt/TForm1.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <iterator>
#include <new>
#include <string>
#include <vector>

namespace {

using namespace testsupport;
using touslesorganes::qt::TForm1;

// A directory of its own, current for the test, with the standard files bound to files in it.
class Scratch {
public:
    explicit Scratch(const std::string& input) : m_files(m_directory, input) {}

    void CopyReference(const char* fixture) const { m_directory.WriteReference(ReadAll(fixture)); }
    // Everything written to standard output, once the exit sequence has closed it.
    std::string Output() { return m_files.Output(); }

private:
    ScratchDirectory m_directory;
    StandardFiles m_files;
};

// A form shown and active, as the application shows its main form.
class ShownForm : public testing::Test {
protected:
    void SetUp() override
    {
        form.show();
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    }

    TForm1 form;
};

QRect AsRect(const form::Bounds& b) { return QRect(b.left, b.top, b.width, b.height); }

// The form as the description places and captions it.
TEST(TForm1Description, PlaceSizeAndCaptions)
{
    TForm1 form;
    EXPECT_EQ(form.objectName(), "Form1");
    EXPECT_EQ(QRect(form.pos(), form.size()), AsRect(form::kForm1));
    EXPECT_EQ(form.windowTitle().toStdString(), form::kForm1Caption);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.font().pixelSize(), form::kFontPixels);

    ASSERT_NE(form.Button1, nullptr);
    EXPECT_EQ(form.Button1->objectName(), "Button1");
    EXPECT_EQ(form.Button1->parentWidget(), &form);
    EXPECT_EQ(form.Button1->geometry(), AsRect(form::kButton1));
    EXPECT_EQ(form.Button1->text().toStdString(), form::kButton1Caption);
    EXPECT_EQ(form.Button1->font().pixelSize(), form::kFontPixels);
    // Not the window's default button; auto-default only so that Enter clicks it when focused.
    EXPECT_FALSE(form.Button1->isDefault());
    EXPECT_TRUE(form.Button1->autoDefault());
    EXPECT_TRUE(form.Button1->focusPolicy() & Qt::TabFocus);
    // The only control.
    EXPECT_EQ(form.findChildren<QWidget*>().size(), 1);
}

// What a screen reader is told: a name for the window and for the button, and what the button
// does, in French; the captions stay "Form1" and "Button1".
TEST(TForm1Description, NamesItselfAndItsButtonToScreenReaders)
{
    TForm1 form;
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&form);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->text(QAccessible::Name), "vorla2, référence du corps humain");

    QAccessibleInterface* button = QAccessible::queryAccessibleInterface(form.Button1);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->role(), QAccessible::Button);
    EXPECT_EQ(button->parent(), window);
    EXPECT_EQ(button->text(QAccessible::Name), "Poser les questions");
    EXPECT_EQ(button->text(QAccessible::Description),
              "Pose les quatre questions dans le terminal qui a lancé vorla2, puis liste une à une les "
              "connaissances qui répondent aux choix.");
    ASSERT_NE(button->actionInterface(), nullptr);
    EXPECT_TRUE(button->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));

    EXPECT_EQ(form.windowTitle(), "Form1");
    EXPECT_EQ(form.Button1->text(), "Button1");
}

TEST(TForm1Description, AnOrdinaryFrameAndAButtonThatKeepsItsPlace)
{
    TForm1 form;
    form.show();
    const Qt::WindowFlags flags = form.windowHandle()->flags();
    EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_EQ(form.minimumSize(), QSize(0, 0));
    EXPECT_EQ(form.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    form.resize(300, 200);
    EXPECT_EQ(form.Button1->geometry(), QRect(216, 168, 105, 73));
    form.showMaximized();
    EXPECT_EQ(form.Button1->geometry(), QRect(216, 168, 105, 73));
}

TEST_F(ShownForm, TheButtonHasTheFocus)
{
    EXPECT_EQ(QApplication::focusWidget(), form.Button1);
}

struct Action {
    const char* name;
    std::function<void(TForm1&)> act;
    bool startsQuery;
};

void PrintTo(const Action& action, std::ostream* out) { *out << action.name; }

// Through the window system's entry, as the user's input comes: keys go where the focus is,
// and a modal box blocks both.
void Key(TForm1& form, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(form.windowHandle(), key, modifiers);
}

void ClickAt(TForm1& form, QPoint point, Qt::MouseButton button = Qt::LeftButton)
{
    QTest::mouseClick(form.windowHandle(), button, {}, point);
}

void ClickButton(TForm1& form, Qt::MouseButton button = Qt::LeftButton)
{
    ClickAt(form, form.Button1->geometry().center(), button);
}

class ClickRouting : public testing::TestWithParam<Action> {};

TEST_P(ClickRouting, OnlyClicksSpaceAndEnterStartTheQuery)
{
    Scratch scratch("");  // no vorla.ref: a query fails at once, before any output
    TForm1 form;
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    ASSERT_EQ(QApplication::focusWidget(), form.Button1);

    BoxWatcher watcher;
    GetParam().act(form);
    QTest::qWait(0);  // a box would have come and gone inside the action

    ASSERT_EQ(watcher.Seen().size(), GetParam().startsQuery ? 1u : 0u);
    if (GetParam().startsQuery) {
        EXPECT_EQ(watcher.Seen()[0].text, "Fichier introuvable.");
    }
    EXPECT_EQ(scratch.Output(), "");
}

INSTANTIATE_TEST_SUITE_P(Table, ClickRouting, testing::Values(
    Action{"Mouse", [](TForm1& f) { ClickButton(f); }, true},
    Action{"Space", [](TForm1& f) { Key(f, Qt::Key_Space); }, true},
    Action{"Return", [](TForm1& f) { Key(f, Qt::Key_Return); }, true},
    Action{"KeypadEnter", [](TForm1& f) { Key(f, Qt::Key_Enter, Qt::KeypadModifier); }, true},
    Action{"RightButton", [](TForm1& f) { ClickButton(f, Qt::RightButton); }, false},
    Action{"MouseBesideTheButton", [](TForm1& f) { ClickAt(f, QPoint(10, 10)); }, false},
    Action{"LetterA", [](TForm1& f) { Key(f, Qt::Key_A); }, false},
    Action{"Escape", [](TForm1& f) { Key(f, Qt::Key_Escape); }, false},
    Action{"Tab", [](TForm1& f) { Key(f, Qt::Key_Tab); }, false},
    Action{"Down", [](TForm1& f) { Key(f, Qt::Key_Down); }, false},
    Action{"Backspace", [](TForm1& f) { Key(f, Qt::Key_Backspace); }, false}),
    [](const testing::TestParamInfo<Action>& info) { return std::string(info.param.name); });

TEST_F(ShownForm, TheBoxShowsTheFailureWithTheTitleOneOkAndTheErrorIcon)
{
    Scratch scratch("");
    bool clickedThroughTheBox = false;
    BoxWatcher watcher([&](QMessageBox& outer) {
        // While the box is up, a click on the form's button must not start a second query.
        // Should it do so, its box is closed from here and the fault recorded.
        QTimer::singleShot(0, [&clickedThroughTheBox, box = QPointer<QMessageBox>(&outer)] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* other = qobject_cast<QMessageBox*>(widget);
                if (other != nullptr && other != box && other->isVisible()) {
                    clickedThroughTheBox = true;
                    other->done(0);
                }
            }
        });
        ClickButton(form);
        QTest::qWait(1);
    });
    ClickButton(form);

    ASSERT_EQ(watcher.Seen().size(), 1u);
    const SeenBox& box = watcher.Seen()[0];
    EXPECT_EQ(box.text, "Fichier introuvable.");
    EXPECT_EQ(box.title, application::qt::TApplication::Instance()->Title());
    EXPECT_EQ(box.icon, QMessageBox::Critical);
    EXPECT_EQ(box.buttons, std::vector<QMessageBox::StandardButton>{QMessageBox::Ok});
    EXPECT_FALSE(box.hasOwner);
    EXPECT_TRUE(box.applicationModal);
    EXPECT_FALSE(clickedThroughTheBox);

    // Afterwards the form is usable and active again, with the focus on its button.
    EXPECT_TRUE(form.isEnabled());
    EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
    EXPECT_EQ(QApplication::activeWindow(), &form);
    EXPECT_EQ(QApplication::focusWidget(), form.Button1);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(ShownForm, EachClickAfterAFailureStartsANewQuery)
{
    // The first query fails on a word, the second at the end of the input.
    Scratch scratch("tete\r\n1\r\n");
    scratch.CopyReference(VORLA2_FIXTURES "/vorla.ref");
    BoxWatcher watcher;
    ClickButton(form);
    Key(form, Qt::Key_Space);

    ASSERT_EQ(watcher.Seen().size(), 2u);
    EXPECT_EQ(watcher.Seen()[0].text, "Saisie numérique incorrecte.");
    EXPECT_EQ(watcher.Seen()[1].text, "Lecture au-delà de la fin de fichier.");
    EXPECT_EQ(scratch.Output(), kQuestion1 + kQuestion1 + "la partie consideree est la :   1\r\n" + kQuestion2);
}

TEST_F(ShownForm, AMalformedReferenceFailsBeforeAnyQuestion)
{
    Scratch scratch("1\r\n");
    scratch.CopyReference(VORLA2_FIXTURES "/bad-number.ref");
    BoxWatcher watcher;
    ClickButton(form);
    ASSERT_EQ(watcher.Seen().size(), 1u);
    EXPECT_EQ(watcher.Seen()[0].text, "Saisie numérique incorrecte.");
    EXPECT_EQ(scratch.Output(), "");
}

std::size_t DescriptorCount()
{
    const std::filesystem::directory_iterator descriptors("/proc/self/fd");
    return static_cast<std::size_t>(std::distance(begin(descriptors), end(descriptors)));
}

// Failed clicks by the hundred, each with the reference open when it fails: none keeps a
// descriptor, and the click after them lists.
TEST_F(ShownForm, FailedClicksLeaveNoDescriptorBehind)
{
    Scratch scratch("0\r\n2\r\n0\r\n2\r\n");  // read only by the last click
    scratch.CopyReference(VORLA2_FIXTURES "/bad-number.ref");
    BoxWatcher watcher;
    ClickButton(form);  // the first box sets up what every later one reuses
    const std::size_t before = DescriptorCount();
    for (int click = 0; click < 600; ++click)
        ClickButton(form);
    EXPECT_EQ(DescriptorCount(), before);
    ASSERT_EQ(watcher.Seen().size(), 601u);
    EXPECT_EQ(watcher.Seen().back().text, "Saisie numérique incorrecte.");

    scratch.CopyReference(VORLA2_FIXTURES "/vorla.ref");
    ClickButton(form);
    ASSERT_EQ(watcher.Seen().size(), 602u);
    EXPECT_EQ(watcher.Seen().back().text, "Lecture au-delà de la fin de fichier.");
    const std::string output = scratch.Output();
    EXPECT_TRUE(output.starts_with(Dialogue(0, 2, 0) + "tete\r\n")) << output;
}

TEST(Run, ShowsTheFormAtItsPlaceAndEndsWithZeroWhenItIsClosed)
{
    TForm1 form;
    QRect shownAt;
    QTimer::singleShot(0, [&] {
        shownAt = QRect(form.pos(), form.size());
        form.close();
    });
    EXPECT_EQ(application::qt::TApplication::Instance()->Run(form), 0);
    // Offscreen there is no frame: the client has the place and the size.
    EXPECT_EQ(shownAt, AsRect(form::kForm1));
    EXPECT_FALSE(form.isVisible());
}

}  // namespace
