// Texts the program shows that the language module's numbered table does not hold. The
// module keeps exactly its numbered entries, so that a translation replaces it number for
// number; the program's own messages, and the tips and helps of the records it adds, live
// here. Their numbers lie above every module number, and GetUiString answers them too, so a
// command record or a message names them as it names a module text.
#pragma once

constexpr int kProgramTextBase = 10000;

enum ProgramText : int {
    kOwnTipWeaving = kProgramTextBase,
    kOwnHelpWeaving,
    kOwnTipKnitS1,
    kOwnHelpKnitS1,
    kOwnTipKnitS2,
    kOwnHelpKnitS2,
    kOwnTipVectorMode,
    kOwnHelpVectorMode,
    kOwnTextNoProfiles,
    kOwnTextChipsTableTooLarge,
    kOwnTextManualMissing,
    kOwnTextNoManualViewer,
    kOwnTextImageUnreadable,
    kOwnTextEffectNoMemory,
    kOwnTextReductionFailed,
    kOwnTextSettingsNotSaved,
    kOwnTextUserNotCreated,
    kOwnTextSettingsFolderReadOnly,
    kOwnTextStoredSizeRefused,
    kOwnTextTooManyPoints,
    kOwnTextNotACurve,
    kOwnTextStitchNotWritten,
    kOwnTextStitchPictureUnreadable,
    kOwnTextKnitPageUnknownType,
    kOwnTextKnitPageNotWritten,
    kOwnTextBadGridFile,
    kOwnTextGridNotWritten,
    kOwnTextNoFileType,
    kOwnTextLayerPathTooLong,
    kOwnTextMapNextEdgeKey,
    kOwnTextVectorIncluded,
    kOwnTextDamagedLayerFile,
    kOwnTextNoPatternPicture,
    kOwnTextVectorEntryLosesChanges,
    kOwnTextPictureDamaged,
    kOwnTextPictureTooLarge,
    kOwnTextPictureNoMemory,
    kOwnTextPictureNotOpened,
    kOwnTextNotAPicture,
    kOwnTextMacPaintTooLarge,
    kOwnTextCardFileCutShort,
    kOwnTextCardFileUnreadable,
    kOwnTextCardsNotSaved,
    kOwnTextDrawAreaPastLimit,
    kOwnTextDrawAreaPastMemory,
    kOwnTextKnitInformationDamaged,
    kProgramTextEnd
};

// The text of `number` when it is one of the program's own, else nullptr.
const char* FindProgramText(int number);
