#pragma once

// Who uses the program: anybody at the desks, a teacher, or the administrator. Each role sees
// what the one before it sees.
enum class Role { Visitor = 0, Teacher = 1, Administrator = 2 };
