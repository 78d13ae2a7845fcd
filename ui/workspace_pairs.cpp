/*
 * Every section of the file paired with its listed workspace at once, as
 * item_of_section (ui/workspace_changes.cpp) pairs one: the n-th section
 * of a name with the n-th workspace of that name. The Manage workspaces
 * dialog pairs thousands of rows this way on every fill, so each name is
 * compared only with the names of its bucket, not with every other.
 *
 * The bucket is a hash that any two names same_workspace_name matches
 * share. That function compares UTF-16 units, a pair matching when they
 * are equal or when either their upper or their lower cases agree; the
 * hash takes each unit's class: an ASCII character other than a letter as
 * it is, an ASCII letter as its capital, and every other unit, with I, K
 * and S (whose cases meet non-ASCII letters: the dotless i, the Kelvin
 * sign, the long s), as one class. Names of one hash are still compared.
 */
#include "quillorn.h"

static constexpr DWORD hash_start = 2166136261u, hash_prime = 16777619u, other_class = 0x80;

static DWORD unit_class(UINT unit)
{
    UINT capital = unit >= 'a' && unit <= 'z' ? unit - 'a' + 'A' : unit;
    return unit >= 0x80 || capital == 'I' || capital == 'K' || capital == 'S' ? other_class
                                                                              : capital;
}

/* The name's hash; FALSE without the memory for it. A name the code page
 * cannot turn into UTF-16 matches only its very bytes, which are hashed. */
static BOOL name_hash(const char *name, DWORD *hash)
{
    *hash = hash_start;
    const char *c = name;
    for (; *c && static_cast<BYTE>(*c) < 0x80; c++)
        *hash = (*hash ^ unit_class(static_cast<BYTE>(*c))) * hash_prime;
    if (!*c)
        return TRUE;
    *hash = hash_start;
    int length = MultiByteToWideChar(CP_ACP, 0, name, -1, NULL, 0);
    if (length <= 0) {
        for (c = name; *c; c++)
            *hash = (*hash ^ static_cast<BYTE>(*c)) * hash_prime;
        return TRUE;
    }
    WCHAR *wide = static_cast<WCHAR *>(GlobalAlloc(GPTR, length * sizeof(WCHAR)));
    if (!wide || !MultiByteToWideChar(CP_ACP, 0, name, -1, wide, length)) {
        free_text(wide);
        return FALSE;
    }
    for (int k = 0; wide[k]; k++)
        *hash = (*hash ^ unit_class(wide[k])) * hash_prime;
    GlobalFree(wide);
    return TRUE;
}

/* Chains of names by bucket hold 1 + the name's index (the sections
 * first, then the workspaces), 0 ending them. */
BOOL pair_with_workspaces(char *const *names, int count, BOOL first, int *positions)
{
    int listed = state.workspace_count, total = count + listed, slots = 16;
    while (slots < 2 * total)
        slots *= 2;
    DWORD *hashes = static_cast<DWORD *>(GlobalAlloc(GPTR, (total + 1) * sizeof(DWORD)));
    /* By bucket: the last section met so far, and the first workspace. */
    int *heads = static_cast<int *>(GlobalAlloc(GPTR, 2 * slots * sizeof(int)));
    int *links = static_cast<int *>(GlobalAlloc(GPTR, (total + 1) * sizeof(int)));
    BOOL paired = hashes && heads && links;
    for (int k = 0; paired && k < total; k++) {
        const char *name = k < count ? names[k] : state.workspaces[k - count].name;
        paired = !name || name_hash(name, &hashes[k]);
    }
    for (int j = listed - 1; paired && j >= 0; j--) {
        int k = count + j, *head = &heads[slots + (hashes[k] & (slots - 1))];
        if (first && !state.workspaces[j].name[0])
            continue;
        links[k] = *head;
        *head = k + 1;
    }
    for (int i = 0; paired && i < count; i++) {
        positions[i] = -1;
        if (!names[i])
            continue;
        int slot = hashes[i] & (slots - 1), n = 0;
        for (int e = heads[slot]; !first && e; e = links[e - 1])
            n += hashes[e - 1] == hashes[i] && same_workspace_name(names[e - 1], names[i]);
        links[i] = heads[slot];
        heads[slot] = i + 1;
        for (int e = heads[slots + slot]; e && positions[i] < 0; e = links[e - 1])
            if (hashes[e - 1] == hashes[i] &&
                same_workspace_name(state.workspaces[e - 1 - count].name, names[i]) && n-- == 0)
                positions[i] = e - 1 - count;
    }
    free_text(hashes);
    free_text(heads);
    free_text(links);
    return paired;
}
