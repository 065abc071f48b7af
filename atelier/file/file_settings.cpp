/*
 * Gives the stored file and printing settings the values they hold until something overwrites
 * them.
 */
#include "file/file_settings.h"

int32_t g_PrintInStrips = 0;
int32_t g_PrintDibPages = 1;
char g_ReadFilePattern[260] = "*.*";
char g_SaveFilePattern[260] = "*.pcx";
char g_ReadDirectory[260] = "";
char g_SaveDirectory[260] = "";
int32_t g_SameReadSaveDirectory = 1;
char g_PageGuideLastUsed[260] = "";
