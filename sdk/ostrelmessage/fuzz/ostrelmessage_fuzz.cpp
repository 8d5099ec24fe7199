// libFuzzer entry of the message decoder; see FuzzOneInput.h.
#include "FuzzOneInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ostrelFuzzOneInput(data, size);
    return 0;
}
