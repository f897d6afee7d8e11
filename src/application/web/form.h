// The controls of the page that a form binds to, by the id of their element. The page draws
// them from the form description; the form gives them their behaviour.
#pragma once

#include <functional>
#include <string>

namespace application::web {

class TButton {
public:
    // From now on a click of the page's element `id` (the mouse, Space or Enter while it has
    // the focus) calls OnClick, inside the message wrapper.
    explicit TButton(std::string id);
    ~TButton();
    TButton(const TButton&) = delete;
    TButton& operator=(const TButton&) = delete;

    const std::string& Id() const { return m_id; }
    std::function<void()> OnClick;

private:
    std::string m_id;
};

class TForm {
public:
    // The page's panel `id`, hidden until the application shows it.
    explicit TForm(std::string id) : m_id(std::move(id)) {}
    virtual ~TForm() = default;

    const std::string& Id() const { return m_id; }

private:
    std::string m_id;
};

}  // namespace application::web
