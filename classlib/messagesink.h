// The message sink: the one way in which document code tells the user something (a failed
// import, a refused edit) or asks a yes/no question, without knowing of windows.
// The program installs a sink that shows the class library's message boxes; tests install a
// recording sink. With none installed, messages go to stderr and questions are answered "no".
// Nothing here raises.
#pragma once

#include <string>
#include <vector>

class TMessageSink {
public:
    virtual ~TMessageSink() = default;
    // A plain message box with the application's title and an OK button.
    virtual void ShowMessage(const std::string& text) = 0;
    // A box with the buttons Yes and No under the given caption; true for Yes.
    virtual bool AskYesNo(const std::string& text, const std::string& caption) = 0;
};

// Installs sink (null restores the default) and returns the one installed before, so that a
// caller can put it back. The sink is not owned.
TMessageSink* SetMessageSink(TMessageSink* sink);
TMessageSink* GetMessageSink();

// Pass to the installed sink. (Named apart from the class library's own ShowMessage, which
// always shows a box.)
void NotifyUser(const std::string& text);
bool AskUser(const std::string& text, const std::string& caption);

// Records every message and question; answers questions with Answer. Installs itself while it
// lives and puts the previous sink back when destroyed.
class TRecordingSink : public TMessageSink {
public:
    TRecordingSink();
    ~TRecordingSink() override;
    TRecordingSink(const TRecordingSink&) = delete;
    TRecordingSink& operator=(const TRecordingSink&) = delete;

    void ShowMessage(const std::string& text) override;
    bool AskYesNo(const std::string& text, const std::string& caption) override;

    std::vector<std::string> Messages;   // texts of ShowMessage, in order
    std::vector<std::string> Questions;  // texts of AskYesNo, in order
    bool Answer = false;

private:
    TMessageSink* FPrevious;
};
