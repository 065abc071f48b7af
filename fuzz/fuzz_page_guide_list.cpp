// A page guide list file: every line split into its fields and chosen in both orientations,
// the merge of the list with itself and a choice moved in it as in the recent list.
#include "support.h"

#include "file/page_guide_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = FuzzFolder() + "pageGuides.txt";
    if (!WriteFuzzFile(path, data, size)) return 0;
    PageGuideLines lines = ReadPageGuideList(path);
    for (const std::string& line : lines) {
        for (PageGuideField f : {kGuideName, kGuideWidth, kGuideHeight, kGuideOrientation})
            GetPageGuideField(line, f);
        ChoosePageGuide(line, true, 300);
    }
    PageGuideLines merged = lines;
    MergeProgramPageGuides(&merged, lines);
    if (!lines.empty())
        RemoveFromRecentPageGuides(&merged, ChoosePageGuide(lines[0], false, 300).recentLine);
    return 0;
}
