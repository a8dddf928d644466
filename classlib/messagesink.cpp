/*
 * Passes messages and questions to the installed sink, or to a stderr fallback when there is none.
 * A recording sink swaps itself in when constructed and puts its predecessor back when destroyed,
 * so nested ones must end in reverse order.
 */
#include "messagesink.h"

#include <cstdio>

namespace {

class TStderrSink : public TMessageSink {
public:
    void ShowMessage(const std::string& text) override
    {
        std::fprintf(stderr, "%s\n", text.c_str());
    }
    bool AskYesNo(const std::string& text, const std::string& caption) override
    {
        std::fprintf(stderr, "%s: %s (answered no)\n", caption.c_str(), text.c_str());
        return false;
    }
};

TStderrSink DefaultSink;
TMessageSink* Installed = nullptr;

TMessageSink& Current()
{
    return Installed ? *Installed : DefaultSink;
}

}  // namespace

TMessageSink* SetMessageSink(TMessageSink* sink)
{
    TMessageSink* previous = Installed;
    Installed = sink;
    return previous;
}

TMessageSink* GetMessageSink()
{
    return Installed;
}

void NotifyUser(const std::string& text)
{
    Current().ShowMessage(text);
}

bool AskUser(const std::string& text, const std::string& caption)
{
    return Current().AskYesNo(text, caption);
}

// FPrevious may be null, which later brings the default back.
TRecordingSink::TRecordingSink() : FPrevious(SetMessageSink(this)) {}

TRecordingSink::~TRecordingSink()
{
    SetMessageSink(FPrevious);
}

void TRecordingSink::ShowMessage(const std::string& text)
{
    Messages.push_back(text);
}

bool TRecordingSink::AskYesNo(const std::string& text, const std::string& caption)
{
    // Text "Save?" under caption "Editor" is stored as "Editor: Save?".
    Questions.push_back(caption + ": " + text);
    return Answer;
}
