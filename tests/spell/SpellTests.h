#pragma once

// Each test class of the spell area runs from one executable.
int runPieceWalkTests(int argc, char** argv);
int runSpellServiceTests(int argc, char** argv);
int runSpellWindowTests(int argc, char** argv);
