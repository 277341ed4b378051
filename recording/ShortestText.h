#pragma once

// The shortest text that reads back as the same double: its fewest digits in fixed or in
// exponent notation, whichever is shorter (fixed on a tie), as in 26.67, 0.5, 1e-05 or -300.
// At most 24 characters; returns the end of what it wrote.
char* WriteShortest(char* at, double value);
