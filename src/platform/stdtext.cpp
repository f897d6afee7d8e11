#include "platform/stdtext.h"

#include "platform/ioerror.h"

namespace platform {

TextFile& Input()
{
    static TextFile input;
    return input;
}

TextFile& Output()
{
    static TextFile output;
    return output;
}

void BindStandardFiles()
{
    os::PrepareProcess();
    BindStandardFiles(os::StandardInputHandle(), os::StandardOutputHandle());
}

void BindStandardFiles(os::FileHandle input, os::FileHandle output)
{
    Input().BindHandle(input);
    Input().SetReadIntegerPastEndFails(true);
    Output().BindHandle(output);
}

void CloseStandardFiles()
{
    for (TextFile* file : {&Output(), &Input()}) {
        if (file->IsOpenForReading() || file->IsOpenForWriting())
            file->Close();
    }
    SetInOutResult(0);
}

}  // namespace platform
