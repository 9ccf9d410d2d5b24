#pragma once
// The fixed catalogue of event texts, one table per category.
