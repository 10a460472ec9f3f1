// Passwords the program makes up on request (Ctrl+G): 16 characters from
// four kinds, with no character that reads like another (0 O o 1 l I), at
// least one of each kind, every such password equally likely.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "app_state.h"
#include "main_context.h"
#include "random_source.h"

namespace chengyu {

inline constexpr std::size_t GENERATED_PASSWORD_LENGTH = 16;

// The kinds a password draws from; each password holds one of each at least.
inline constexpr std::array<std::string_view, 4> PASSWORD_KINDS{
    "ABCDEFGHJKLMNPQRSTUVWXYZ",  // no I, O
    "abcdefghijkmnpqrstuvwxyz",  // no l, o
    "23456789",                  // no 0, 1
    "!@#$%^&*-_=+",
};

// A new password, or nullopt when the source failed. Every character is
// drawn uniformly from all kinds together (random bytes that would favour
// some characters are skipped); a password that lacks a kind is thrown away
// whole and drawn again, so that every valid password stays equally likely.
// A source that keeps giving bytes no password comes out of (a stuck
// generator) counts as failed after a bounded number of bytes.
std::optional<SecretText> generatePassword(RandomSource& random);

// The generate command: the new password replaces the editor's selection (at
// its caret when nothing is selected) as one step the user can undo, and the
// focus goes to the editor, wherever it was. Notes shown read-only get
// nothing, and the user is told why; so is a source that failed.
void insertGeneratedPassword(MainContext& ctx, RandomSource& random);

}  // namespace chengyu
