#include "application/web/form.h"

#include "application/web/messagewrapper.h"

#include <emscripten.h>

#include <map>

namespace application::web {

namespace {

std::map<std::string, TButton*>& Buttons()
{
    static std::map<std::string, TButton*> buttons;
    return buttons;
}

}  // namespace

TButton::TButton(std::string id) : m_id(std::move(id))
{
    Buttons()[m_id] = this;
}

TButton::~TButton()
{
    Buttons().erase(m_id);
}

}  // namespace application::web

// The page calls this for each click of a control, and waits until it returns: a click that
// starts the query returns only after the box that shows its failure has been dismissed.
extern "C" EMSCRIPTEN_KEEPALIVE void vorla2_DispatchClick(const char* id)
{
    const std::string control = id;
    application::web::RunWrapped([&] {
        const auto found = application::web::Buttons().find(control);
        if (found != application::web::Buttons().end() && found->second->OnClick)
            found->second->OnClick();
    });
}
