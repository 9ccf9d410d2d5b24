#include "generator/generation_run.h"

namespace generator {

RunOutcome RunGeneration(Module1&, const GenerationInputs&, DocumentText&, platform::Prompts&)
{
    return RunOutcome::Rejected;
}

} // namespace generator
