#include "application/web/TApplication.h"

#include "application/web/form.h"
#include "application/web/messagewrapper.h"

#include <emscripten.h>

#include <cstdlib>
#include <memory>

// The page (src/shell/web/page.js) owns the panel and the box.
EM_JS(char*, vorla2_lower_case_after_first, (const char* name), {
    const text = Array.from(UTF8ToString(name));
    const result = text.length === 0 ? "" : text[0] + text.slice(1).join("").toLocaleLowerCase("fr");
    const size = lengthBytesUTF8(result) + 1;
    const copy = _malloc(size);
    stringToUTF8(result, copy, size);
    return copy;
});
EM_JS(void, vorla2_show_form, (const char* id), {
    Module.vorla2Page.showForm(UTF8ToString(id));
});
EM_ASYNC_JS(void, vorla2_show_box, (const char* caption, const char* text), {
    await Module.vorla2Page.showBox(UTF8ToString(caption), UTF8ToString(text));
});

namespace application::web {

std::string LowerCaseAfterFirst(std::string name)
{
    const std::unique_ptr<char, decltype(&std::free)> lowered(vorla2_lower_case_after_first(name.c_str()), &std::free);
    return lowered ? std::string(lowered.get()) : name;
}

TApplication::TApplication() : ApplicationBase(LowerCaseAfterFirst) {}

int TApplication::Run(TForm& mainForm)
{
    vorla2_show_form(mainForm.Id().c_str());
    return 0;
}

void TApplication::ShowException(const std::string& message)
{
    // The page disables Form1 while the box is up and gives the focus back after OK.
    vorla2_show_box(Title().c_str(), WithBoxPeriod(message).c_str());
}

}  // namespace application::web
