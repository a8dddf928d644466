#include "seams.h"

#include "forms.h"

namespace {
TKeyStateProvider KeyStateProvider;
TClock Clock;
TModalHook Hook;
TExceptionSink Sink;

// Depth-first search of the components owned by root.
TComponent* FindOwned(TComponent* root, const std::string& name)
{
    if (TComponent* c = root->FindComponent(name))
        return c;
    for (int i = 0; i < root->ComponentCount(); ++i)
        if (TComponent* c = FindOwned(root->Components(i), name))
            return c;
    return nullptr;
}
} // namespace

void SetKeyStateProvider(TKeyStateProvider provider) { KeyStateProvider = std::move(provider); }
SHORT KeyState(int virtualKey) { return KeyStateProvider ? KeyStateProvider(virtualKey) : GetKeyState(virtualKey); }

void SetClock(TClock clock) { Clock = std::move(clock); }
DWORD TickCount() { return Clock ? Clock() : GetTickCount(); }

void SetModalHook(TModalHook hook) { Hook = std::move(hook); }
const TModalHook& ModalHook() { return Hook; }

void SetExceptionSink(TExceptionSink sink) { Sink = std::move(sink); }
const TExceptionSink& ExceptionSink() { return Sink; }

TComponent* FindByPath(const std::string& path)
{
    const size_t dot = path.find('.');
    TComponent* c = Screen->FindForm(path.substr(0, dot));
    size_t start = dot;
    while (c && start != std::string::npos) {
        const size_t next = path.find('.', start + 1);
        c = FindOwned(c, path.substr(start + 1, next == std::string::npos ? std::string::npos : next - start - 1));
        start = next;
    }
    return c;
}
