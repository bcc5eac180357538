#pragma once

// Thrown from a progress report by work that can be left midway once Stop was
// pressed (the event loop turns in the report); the node that started the work
// catches it and ends as stopped.
struct ProcessingStopped
{
};
