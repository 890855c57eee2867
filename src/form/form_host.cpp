/*
 * Keeps the one installed host pointer and, for each step, the functions to run at it in order of
 * registration.
 */
#include "form/form_host.h"

#include <QMap>

#include <vector>

namespace {
Form_Host *host = nullptr;
QMap<int, std::vector<std::function<void(NewTab &)>>> &Steps()
{
    static QMap<int, std::vector<std::function<void(NewTab &)>>> steps;
    return steps;
}
}  // namespace

void Set_Form_Host(Form_Host *h) { host = h; }
Form_Host *Current_Form_Host() { return host; }

void Add_NewTab_Step(NewTab_Step step, std::function<void(NewTab &)> run)
{
    Steps()[int(step)].push_back(std::move(run));
}

void Clear_NewTab_Steps() { Steps().clear(); }

void Run_NewTab_Step(NewTab_Step step, NewTab &form)
{
    // Works on a copy, so a function that adds or clears steps does not disturb the loop.
    const auto list = Steps().value(int(step));
    for (const auto &run : list)
        if (run)
            run(form);
}
