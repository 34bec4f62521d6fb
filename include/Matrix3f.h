// 3x3 float matrix, row-major: the fitting matrices of the oriented boxes.
#pragma once

#include "Vector3.h"

struct Matrix3f {
    float m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

    float* operator[](int row) { return m[row]; }
    const float* operator[](int row) const { return m[row]; }

    void makeIdentity() { *this = Matrix3f(); }
    Vector3f column(int c) const { return {m[0][c], m[1][c], m[2][c]}; }
    Matrix3f operator*(const Matrix3f& o) const;
    Matrix3f transposed() const;

    // Cyclic Jacobi rotations: diag becomes (nearly) diagonal and rot holds the
    // rotation whose columns are the eigenvectors, input = rot diag rot^T.
    static void diagonalize(const Matrix3f& input, Matrix3f& diag, Matrix3f& rot);
};
